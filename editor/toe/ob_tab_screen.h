#pragma once
// The editor's TOE(OB) tab: one formation type with its table of
// organisation, the record list, and COPY of a whole record.

void BuildEditorObScreen(int window);
