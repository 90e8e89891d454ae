#pragma once
// The combat class of a ground element type (by id), from land combat's
// class table by element type code; 0 for an id outside the table.
int GetElementClass(int elemId);
