#include "services/Settings.h"

#include <QStandardPaths>
#include <cmath>

namespace {
QString& overridePath()
{
    static QString path;
    return path;
}
} // namespace

std::unique_ptr<QSettings> fncOpenSettings()
{
    if (!overridePath().isEmpty())
        return std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
    if (QStandardPaths::isTestModeEnabled()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return std::make_unique<QSettings>(dir + QStringLiteral("/Morvane/Morvane.ini"), QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QStringLiteral("Morvane"), QStringLiteral("Morvane"));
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
    const auto settings = fncOpenSettings();
    settings->setValue(section + QLatin1Char('/') + key, value);
    settings->sync();
}
