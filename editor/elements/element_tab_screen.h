#pragma once
// The editor's Ground Elem tab: one ground element type with its fields,
// pictures, pools, derived production figures and ten weapon slots, beside
// the list of all element records.

void BuildEditorElementScreen(int window);
