#pragma once
// The editor's Device tab: one device's name, kind and combat values beside
// the list of every device record.

void BuildEditorDeviceScreen(int window);
