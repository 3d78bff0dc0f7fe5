#include "support/unprivileged.h"

#include <QFile>
#include <QtGlobal>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarven::test {

namespace {
constexpr uid_t nobody = 65534;
}

Unprivileged::Unprivileged() {
    if (::geteuid() != 0)
        return;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0)
        ::getgroups(count, groups.data());
    groups_.assign(groups.begin(), groups.end());
    // The saved ids stay root's, so the scope can switch back at its end.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, 0) != 0 ||
        ::setresuid(nobody, nobody, 0) != 0)
        qFatal("Unprivileged: cannot switch to the user nobody");
    switched_ = true;
}

Unprivileged::~Unprivileged() {
    if (!switched_)
        return;
    std::vector<gid_t> groups(groups_.begin(), groups_.end());
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
        ::setgroups(groups.size(), groups.data()) != 0)
        qFatal("Unprivileged: cannot switch back to root");
}

void setMode(const QString& path, unsigned mode, bool ownedByNobody) {
    const QByteArray name = QFile::encodeName(path);
    if (ownedByNobody && ::geteuid() == 0 && ::lchown(name.constData(), nobody, nobody) != 0)
        qFatal("setMode: cannot give %s to nobody", name.constData());
    if (::chmod(name.constData(), static_cast<mode_t>(mode)) != 0)
        qFatal("setMode: cannot change %s", name.constData());
}

} // namespace tarven::test
