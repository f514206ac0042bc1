// The popup message box.
#pragma once

// Centred message box, one row for each line of the message ('\n' between
// them); stays until the next full redraw.
void popup_show(const char *title, const char *format, ...) __attribute__((format(printf, 2, 3)));
