// The three themes as the drafting tests picture the canvas in them: each with the key its
// pictures' names end in, applied the way the theme menu does it (the boxes write their texts
// again).
#pragma once

#include <QApplication>

#include "ui/foundation/theme.h"
#include "ui/testing/widget_pictures.h"

namespace testing_support {

struct PictureTheme
{
    theme::Kind kind;
    const char* key; // "escuro", "claro", "marinho"
};

inline constexpr PictureTheme kPictureThemes[] = {
    {theme::Kind::Dark, "escuro"}, {theme::Kind::Light, "claro"}, {theme::Kind::Navy, "marinho"}};

// "<stem>_<key>.png" among the drafting tests' pictures.
inline QString themedPicturePath(const QString& stem, const PictureTheme& t)
{
    return picturePath(QStringLiteral("%1_%2.png").arg(stem, QLatin1String(t.key)),
                       QStringLiteral("ui/drafting"));
}

inline void applyPictureTheme(theme::Kind kind)
{
    theme::apply(qApp, kind);
    emit theme::Notifier::instance()->changed();
}

} // namespace testing_support
