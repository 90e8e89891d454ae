#pragma once
// The CSV tab of the editor: the eight file names with what the last export
// or import did with each, a prompt for each name, and the Export and Import
// buttons.
#include "engine/gui/screen_keys.h"

// The element ids of the eight row labels (slot = id - 1000) and the buttons.
inline constexpr int kCsvRowLabelId = 1000;
inline constexpr int kCsvExportButtonId = 29;
inline constexpr int kCsvImportButtonId = 30;

void BuildEditorCsvScreen(int window);
void PaintEditorCsvScreen(int window);
// Click handlers: a row label prompts for its file name; the buttons ask and
// then export or import every file whose name is not empty.
void OnCsvFileName(int id);
void OnCsvExport(int id);
void OnCsvImport(int id);
// Registers the tab's build and paint for its screen key.
void InstallEditorCsvScreen();
