// The fixed colours of the window: the highlighter colours lexemes with them and the keys that
// type those lexemes show their captions in the same colours.
#pragma once

#include <QColor>

namespace qv::colours {

inline const QColor kBlack(0, 0, 0);
inline const QColor kRed(255, 0, 0);
inline const QColor kOperator(191, 63, 0);  ///< arithmetic and logical operators
inline const QColor kTeal(0, 128, 128);
inline const QColor kBlue(0, 0, 255);
inline const QColor kNavy(0, 0, 128);
inline const QColor kMaroon(128, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kStringKeys(57, 128, 115);  ///< captions of the "Strings" and "Misc" keys

}  // namespace qv::colours
