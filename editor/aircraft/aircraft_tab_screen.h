#pragma once
// The editor's Aircraft tab: one aircraft type with its performance,
// production and import fields, its pictures, pool, derived range and
// production figures and its ten weapon slots, beside the list of types.

void BuildEditorAircraftScreen(int window);

// The photo of an aircraft type at (x, y) in its own size and its counter
// picture at (counterX, y); nothing for a picture that cannot be loaded.
void AddAircraftPictures(int type, int x, int counterX, int y);
