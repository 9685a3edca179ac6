// The window for the keyboard and assistive technology: every control and skin object that
// acts gets its spoken name and hint, and Tab walks them in the layout's order.
#pragma once

#include "face/LayoutTables.h"
#include "ui/base/MainForm.h"

class SkinHost;

void SetKeyboardOrder(const MainForm& form, const SkinHost& skin, const face::Layout& layout);
