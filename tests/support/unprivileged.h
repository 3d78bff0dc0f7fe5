#pragma once
// Root passes every permission check, so permission cases run their part as the unprivileged
// user nobody (65534). Run as another user already, the scope changes nothing.
#include <QString>
#include <vector>

namespace tarven::test {

class Unprivileged {
public:
    Unprivileged();
    ~Unprivileged();
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool switched_ = false;
    std::vector<unsigned> groups_;
};

// Gives a file or directory the permission bits (e.g. 0555) and, when run as root, the user
// nobody as owner, so that an Unprivileged part meets the permissions a user would.
void setMode(const QString& path, unsigned mode, bool ownedByNobody = false);

} // namespace tarven::test
