#pragma once
// The Axis operations of a computer turn.

void RunAxisOperations();
