#pragma once
// The version of this build ("1.0+git20261208141200.d6f3f18"), as the package carries it.

#include <QString>

namespace app::cli {

QString programVersion();

} // namespace app::cli
