/*
 * Sets the application font to 宋体 at 9 points, naming three fallback families both as
 * substitutions for 宋体 and in the font's own family list.
 */
#include "shell/AppFonts.h"

#include <QApplication>
#include <QFont>

namespace AppFonts {

void apply()
{
    const QStringList fallbacks = {QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                                   QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), fallbacks);
    QFont font = QApplication::font();
    font.setFamilies(QStringList{QStringLiteral("宋体")} + fallbacks);
    font.setPointSize(9);
    QApplication::setFont(font);
}

}  // namespace AppFonts
