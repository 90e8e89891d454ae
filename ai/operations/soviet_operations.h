#pragma once
// The Soviet operations of a computer turn.

void RunSovietOperations();
