#pragma once

#include "orders/core/TMeasFile.h"

#include <QString>

#include <cstdint>

class FileDialog;
class TProtocolDesign;
class TStringAlignGrid;

// Stand-in until the evaluation's TGA lands; only the design operations.
class TGA
{
public:
    static bool ReadMeasFile(const QString &path, TMeasFile &file);
    static double ConvertLevel(const QString &sourceUnitName, const QString &targetUnitName,
                               const TMeasValue &value);
    // Protocol designs (.dpd). Stateless: the current design is the caller's.
    // Saves the grid as a design: asks for the name (proposing the label's name
    // in the folder of a design opened before), forces ".dpd" and replaces the
    // file only when written whole. On success the label shows the file name.
    static bool SaveDesign(FileDialog &openDialog, FileDialog &saveDialog, QString &fileNameLabel,
                           const QString &planName, const TStringAlignGrid &grid,
                           const QString &programFolder);
    // Asks for a design file and reads it; a file that is no design leaves
    // everything as it was. On success `design` holds its records, the grid
    // shows it, the labels show its file name and its channel plan name.
    static bool OpenDesign(FileDialog &openDialog, const QString &programFolder,
                           QString &fileNameLabel, QString &planLabel, TStringAlignGrid &grid,
                           TProtocolDesign &design);
    static void ApplyDesign(const TProtocolDesign &design, TStringAlignGrid &grid);
    static QString DesignNotSavedMessage(const QString &path);
    static QString DesignNotOpenedMessage(const QString &path);
};
