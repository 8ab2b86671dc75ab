#pragma once

namespace KEV {

// Registers the layout readers of "LINEBOX", "LISTBOX", "PROGRESS_BAR",
// "SLIDER13" and "SIMPLESLIDER" with the GUI factory.
void registerValueWidgetReaders();

} // namespace KEV
