// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/session.h"

namespace tarven::session {

Session::Session(QObject* parent)
    : QObject(parent), follower_(new compile::CompileFollower(this)),
      versions_(new compile::VersionQuestions(this)) {
}

} // namespace tarven::session
