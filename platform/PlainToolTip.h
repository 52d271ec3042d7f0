#pragma once
// Tooltips for text from outside (service answers, GEDCOM places, table files): Qt reads a
// tooltip that looks like HTML as rich text and would load the pictures it names, so such
// text is handed over escaped inside a paragraph that keeps its blanks and line breaks, and
// the tooltip shows exactly the text.
#include <QString>

namespace zel {

// The tooltip that shows `text` as it is; empty (no tooltip) for an empty text.
QString plainToolTip(const QString& text);

}  // namespace zel
