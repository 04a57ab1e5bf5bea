// Small rules about names and addresses that the cloud dialog and the window's cloud commands
// apply, kept without widgets so they are tested on their own.
//
// GUI thread, like the client (isOpenableWebAddress reads the client's base addresses).
#pragma once

#include <QString>
#include <QUrl>

namespace cloud {

class OneDrive;

// What a search compares: the text decomposed (Unicode form D), its combining marks dropped and
// every character in lower case, so "Calça Básica" and "calca basica" give the same key.
QString searchKey(const QString& text);

// A file name typed for the cloud made safe for OneDrive and every desktop: each of \ / : * ?
// " < > | # % becomes "-", then white space is trimmed and trailing dots and blanks are
// removed. Empty when nothing is left.
QString cleanCloudName(const QString& typed);

// `name` with `extension` (".mod", with its dot) appended unless it already ends with it in
// any letter case.
QString withExtension(const QString& name, const QString& extension);

// Whether a web address the service gave for a file may be handed to the desktop's opener: an
// https address with a host, or an http address on the loopback host and port of the client's
// own Graph base when that base is a loopback test service. Never file:, javascript: or other
// schemes, which the desktop would run or open as local files.
bool isOpenableWebAddress(const QUrl& url, const OneDrive& client);

} // namespace cloud
