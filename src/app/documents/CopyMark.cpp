/*
 * Builds and reads back the names that tie a file to one running copy of the program, and tells
 * whether that copy still runs. The mark from thisCopy goes into the names reserveOwnFile creates,
 * and copyMarkOf takes it out of a name again. copyState then compares it with the caller's own
 * mark and, for another process on the same host, asks the lookup what that process runs. Nothing
 * is kept between calls; the file names alone carry the mark.
 */
#include "app/documents/CopyMark.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kExtension = ".mvo";
// Far more windows than one running copy of the program ever has at once.
constexpr int kMaxOwnNames = 1000;

bool allDigits(const std::string& text)
{
    // Eighteen digits always fit a long long, so std::stoll in copyMarkOf cannot go out of range.
    if (text.empty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

TCopyMark thisCopy()
{
    std::string host = QSysInfo::machineHostName().toStdString();
    for (char& c : host) {
        // The cast matters: std::isalnum is undefined for a negative char, which a byte of a
        // non-ASCII name can be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    }
    return {host, QCoreApplication::applicationPid()};
}

std::string reserveOwnFile(const std::string& folder, const std::string& prefix, const TCopyMark& mark,
                           std::string& reason)
{
    const std::string stem = folder + prefix + mark.host + "-" + std::to_string(mark.process) + "-";
    for (int n = 0; n < kMaxOwnNames; ++n) {
        const std::string name = stem + std::to_string(n) + kExtension;
        QFile file(QString::fromStdString(name));
        // NewOnly makes the open fail where the name exists. The QFile closes on return, but the
        // empty file stays and holds the name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        // Anything there, a dangling link too, holds the name; otherwise no name will do.
        std::error_code error;
        // A failure with nothing at that name, such as a missing folder, would recur for every n,
        // so the loop ends at once with the system's reason.
        if (!std::filesystem::exists(std::filesystem::symlink_status(name, error))) {
            reason = file.errorString().toStdString();
            return {};
        }
    }
    reason = "every name there is taken";
    return {};
}

std::optional<TCopyMark> copyMarkOf(const std::string& fileName, const std::string& prefix)
{
    const std::string extension = kExtension;
    // The size check leaves at least one character between prefix and extension and keeps the
    // subtraction below from wrapping.
    if (fileName.size() <= prefix.size() + extension.size() || fileName.compare(0, prefix.size(), prefix) != 0
        || fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
        return std::nullopt;
    // <host>-<process>-<n>: the host may hold '-' itself, so the numbers are taken from the end.
    const std::string middle = fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
    const std::size_t lastDash = middle.rfind('-');
    if (lastDash == std::string::npos || lastDash == 0 || !allDigits(middle.substr(lastDash + 1)))
        return std::nullopt;
    // "my-pc-4711-0" has its last dash at 10 and this one at 5, giving host "my-pc" and process
    // 4711. A lastDash of 0 was refused above, since lastDash - 1 would wrap and search the whole
    // text.
    const std::size_t processDash = middle.rfind('-', lastDash - 1);
    if (processDash == std::string::npos || processDash == 0)
        return std::nullopt;
    const std::string process = middle.substr(processDash + 1, lastDash - processDash - 1);
    if (!allDigits(process))
        return std::nullopt;
    return TCopyMark{middle.substr(0, processDash), std::stoll(process)};
}

std::optional<std::string> runningProgram(long long process)
{
    if (process <= 0)
        return std::nullopt;
    std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    if (!comm || !std::getline(comm, name))
        return std::nullopt;
    return name;
}

TCopyState copyState(const TCopyMark& mark, const TCopyMark& self, const std::string& program,
                     const TProcessLookup& lookup)
{
    // Process ids mean something only on their own host, so this comes before any comparison of
    // them.
    if (mark.host != self.host)
        return TCopyState::OtherHost;
    if (mark.process == self.process)
        return TCopyState::Running;
    // A process id is used again once its process ended: a process running another
    // program is not the copy that left the file.
    const std::optional<std::string> running = lookup(mark.process);
    return running && *running == program ? TCopyState::Running : TCopyState::Gone;
}
