#pragma once

#include <QString>

class FileDialog;
class TextGrid;
class TProtocolDesign;
class TStringAlignGrid;
class TXLSfile;

// The protocol pages' file operations that choose a file in a dialog or
// show a message: they ask through the prompter, call the typed readers and
// writers (TGA's designs, the spreadsheet file) and show their failure.
class DesignDialogs
{
public:
    // Saves the grid as a design: asks for the name (proposing the label's
    // name in the folder of a design opened before), then TGA::writeDesign. On
    // success the label shows the file name; on failure the message, the
    // label stays.
    static bool SaveDesign(FileDialog &openDialog, FileDialog &saveDialog, QString &fileNameLabel,
                           const QString &planName, const TStringAlignGrid &grid,
                           const QString &programFolder);
    // Asks for a design file and reads it. A file that is no design shows the
    // message and changes nothing. On success `design` holds its records, the
    // grid shows it and the labels show its file name and its plan name.
    static bool OpenDesign(FileDialog &openDialog, const QString &programFolder,
                           QString &fileNameLabel, QString &planLabel, TStringAlignGrid &grid,
                           TProtocolDesign &design);
    // "Speichern als Excel - Datei": asks for the name in the shared save dialog
    // (proposing `proposedName` in the folder "Messdaten"), forces the extension
    // ".xls" and writes the grid. False when cancelled or nothing was written
    // (the failure shown as an error).
    static bool SaveGridAsXls(FileDialog &dialog, const TextGrid &grid, const QString &proposedName, TXLSfile &xls);
};
