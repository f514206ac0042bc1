// The popup message box and the release of the terminal at the end of a run.
#pragma once

// Gives the terminal back at the end of a normal run.
void done();
// Centred message box, one row for each line of the message ('\n' between
// them); stays until the next full redraw.
void popup_show(const char *title, const char *format, ...) __attribute__((format(printf, 2, 3)));
