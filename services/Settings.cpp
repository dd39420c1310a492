#include "services/Settings.h"

#include "refdata/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

// The file of the store: the one QSettings gives the application "Morvane" of the maker
// "Morvane" in the user's configuration folder.
QString storePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = QStandardPaths::isTestModeEnabled() ? QStringLiteral("/Morvane/Morvane.ini")
                                                             : QStringLiteral("/Morvane/Morvane.conf");
    return dir + name;
}

// A private copy of the store's content, in a folder only this program can enter, for QSettings
// to read and change: QSettings itself opens the file at its name, waits for ever on a pipe,
// reads a device without end and locks with a file of its own beside the store, where anything
// else may sit.
struct PrivateCopy {
    QTemporaryDir dir;
    QString path;

    // Without a private folder the path stays empty: QSettings then reads nothing and writes
    // nowhere.
    explicit PrivateCopy(const QByteArray& bytes)
    {
        if (!dir.isValid())
            return;
        path = dir.filePath(QStringLiteral("store.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            path.clear();
    }
};

class StoreSnapshot : private PrivateCopy, public QSettings {
public:
    explicit StoreSnapshot(const QByteArray& bytes)
        : PrivateCopy(bytes), QSettings(PrivateCopy::path, QSettings::IniFormat)
    {
    }

    // The content of the copy after `sync`; nothing when it could not be written.
    std::optional<QByteArray> content()
    {
        sync();
        QFile file(PrivateCopy::path);
        if (PrivateCopy::path.isEmpty() || status() != QSettings::NoError || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
};

// The store's content when it may be used: a regular file, or nothing yet.
std::optional<QByteArray> storeContent()
{
    FileContent file = fncReadRegularFile(storePath(), kMaxSettingsSize);
    if (file.status == ReadStatus::Read)
        return std::move(file.bytes);
    if (file.status == ReadStatus::Missing)
        return QByteArray();
    return std::nullopt;
}

// True when the name holds a regular file (through a link) or nothing; false for anything
// else, a name that cannot be looked at included.
bool fileOrNothing(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

} // namespace

std::unique_ptr<QSettings> fncOpenSettings()
{
    return std::make_unique<StoreSnapshot>(storeContent().value_or(QByteArray()));
}

void setSettingsFile(const QString& path)
{
    overridePath() = path;
}

double fncGetSettingNumber(const QString& section, const QString& key, double defaultValue)
{
    const auto settings = fncOpenSettings();
    const QVariant v = settings->value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return defaultValue;
    return d;
}

void prcSaveSetting(const QString& section, const QString& key, const QString& value)
{
    const QString path = storePath();
    const std::optional<QByteArray> before = storeContent();
    if (!before)
        return; // not a file: left as it is, neither written through nor replaced
    StoreSnapshot copy(*before);
    copy.setValue(section + QLatin1Char('/') + key, value);
    const std::optional<QByteArray> after = copy.content();
    if (!after)
        return;

    // The new content replaces the file whole, by a rename in its folder (through a link to it,
    // the link's target), so that an interrupted write never leaves half a store.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*after) != after->size()) {
        out.cancelWriting();
        return;
    }
    // Something else may have come to the name while the copy was made.
    if (!fileOrNothing(path)) {
        out.cancelWriting();
        return;
    }
    out.commit();
}
