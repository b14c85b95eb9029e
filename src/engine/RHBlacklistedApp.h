// One exempt application: display name, bundle identifier, icon, and the path of the PNG copy
// of the icon saved in the application data folder's "AppIcons". Stored as a dictionary of
// the three strings "name", "bundle" and "iconPath"; the icon comes back from the file.
#pragma once

#include "platform/plist/KeyedCoder.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class RHBlacklistedApp;
using RHBlacklistedAppPtr = std::shared_ptr<RHBlacklistedApp>;

class RHBlacklistedApp {
public:
    // A new entry holding the three values, its icon saved by saveIcon() and iconPath set.
    static RHBlacklistedAppPtr appWithName_bundle_icon(const QString &name, const QString &bundle,
                                                       const QImage &icon);
    // An entry from a stored dictionary: each string field that is present and a string, and
    // the icon read from the file at "iconPath" (none when missing or unreadable).
    static RHBlacklistedAppPtr appWithDictionary(const QVariantMap &dictionary);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString bundle() const { return m_bundle; }
    void setBundle(const QString &bundle) { m_bundle = bundle; }
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon) { m_icon = icon; }
    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString &iconPath) { m_iconPath = iconPath; }

    // "name" or "bundle" (or "iconPath") by key; an invalid QVariant for any other key.
    QVariant valueForKey(const QString &key) const;

    // Writes the icon as a PNG at its own size to AppIcons/<encoded bundle>.png, replacing any
    // file there, and sets iconPath to that path whether or not the write succeeded. Writes
    // nothing (and logs once) while AppIcons is a symbolic link.
    void saveIcon();

    // The stored form: the three strings; a field without a value leaves its key out.
    QVariantMap dictionaryValue() const;

    void encodeWithCoder(platform::KeyedCoder &coder) const;
    static RHBlacklistedAppPtr initWithCoder(const platform::KeyedCoder &coder); // no icon
    static bool supportsSecureCoding() { return true; }

    // "<RHBlacklistedApp: 0x... name=..., bundle=...>"
    QString description() const;

    // The icon file's name (without ".png") for a bundle identifier. Letters, digits, '.', '_'
    // and '-' stay as they are; every other UTF-8 byte, and a leading '.', becomes "%XX", so no
    // identifier can name a path outside the folder and distinct identifiers get distinct
    // names. The empty identifier is "%". Names that would exceed the file-name limit keep a
    // prefix and end in "~" and the SHA-256 of the identifier.
    static QString iconFileNameForBundle(const QString &bundle);
    // The identifier back from a name made by iconFileNameForBundle; nothing for a hashed or
    // foreign name.
    static std::optional<QString> bundleForIconFileName(const QString &fileName);

    // True when `path` names a file directly inside the AppIcons folder (symbolic links in
    // the folder path resolved), the only files removal may delete; never while AppIcons
    // itself is a symbolic link.
    static bool isInsideAppIconsFolder(const QString &path);

private:
    QString m_name;
    QString m_bundle;
    QImage m_icon;
    QString m_iconPath;
};
