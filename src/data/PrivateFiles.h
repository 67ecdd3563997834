#pragma once

#include <QString>

// The data and settings of the program hold the cash book and its keys: their folders and
// files are made for their owner only, from the moment they exist.

// Creates an empty file readable and writable by its owner only, unless one exists. Writers
// that replace a file (the settings, the repair report) keep these permissions.
void createPrivateFile(const QString& path);
// Makes a folder (and its parents) that only its owner can enter; an existing folder is closed
// to others too. True when the folder exists afterwards.
bool makePrivateFolder(const QString& path);
// Closes an existing file holding a secret to everyone but its owner (0600) and its folder too
// (0700): a file made by hand or by an older version may be open to others.
void makeSecretFilePrivate(const QString& path);
