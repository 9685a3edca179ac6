// Window grabs to look at: saved under the build tree's screenshots/ (VC_BINARY_DIR, which
// vc_add_test defines).
#pragma once

#include <QDir>
#include <QWidget>

namespace fixtures {

inline bool shoot(QWidget& w, const QString& name)
{
    const QString dir = QStringLiteral(VC_BINARY_DIR "/screenshots/");
    QDir().mkpath(dir);
    return w.grab().save(dir + name);
}

} // namespace fixtures
