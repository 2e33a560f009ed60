#include "ConfigurationFile.h"

#include "Utf8Codec.h"

#include <qdk_orv/com_ptr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <utility>

namespace orv::settings {

namespace {

const QString kSection = u"DTF"_qs;

// QString and BSTR are both UTF-16: the texts pass unchanged, lone surrogates included.
qdk::Bstr bstrOf(const QString& text)
{
    return qdk::Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}

QString qstringOf(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

ConfigurationFile::ConfigurationFile(_APIFuns* apiFuns, QString path) : apiFuns_(apiFuns), path_(std::move(path)) {}

void ConfigurationFile::loadSettings(DtfSettings& table) const
{
    const qdk::Bstr file = bstrOf(path_), section = bstrOf(kSection);
    for (DtfSlot slot : DtfSettings::kSlots) {
        qdk::Bstr value;
        if (!apiFuns_ || FAILED(apiFuns_->ReadIni(file.get(), section.get(), bstrOf(DtfSettings::keyOf(slot)).get(), value.put())))
            value = qdk::Bstr();
        table[slot] = qstringOf(value.view());
    }
}

void ConfigurationFile::writeDefaultSettings() const { writeSettings(DtfSettings::defaults()); }

void ConfigurationFile::writeSettings(const DtfSettings& values) const
{
    if (!apiFuns_) return;
    for (DtfSlot slot : DtfSettings::kSlots) {
        // All four go by reference; what the library hands back in them is not needed. WriteIni
        // tells nothing of the file: a key that could not be written stays as it was, and the
        // next one is still tried.
        qdk::Bstr file = bstrOf(path_), section = bstrOf(kSection), key = bstrOf(DtfSettings::keyOf(slot)),
                  value = bstrOf(values[slot]);
        apiFuns_->WriteIni(file.slot(), section.slot(), key.slot(), value.slot());
    }
}

void ConfigurationFile::loadAtStartUp(DtfSettings& table) const
{
    loadSettings(table);
    if (!table[DtfSlot::Sequence].isEmpty()) return;
    writeDefaultSettings();
    loadSettings(table);
}

QString ConfigurationFile::whyNotWritable() const
{
    const std::string file = text::encodeText(path_.toStdU16String());
    const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    // Opened for writing without changing it: what the open says is the reason. O_NONBLOCK: a FIFO
    // in the file's place must not hold the window.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    ::close(fd);
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    // The file is replaced by a new one beside it, which needs the folder and room on the disk.
    if (::access(folder.c_str(), W_OK) != 0) return reason(errno);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return reason(ENOSPC);
    return QStringLiteral("the file does not hold what was written");
}

}  // namespace orv::settings
