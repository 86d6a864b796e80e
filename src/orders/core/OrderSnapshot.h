#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Everything an order reads from the order page, taken while the page is
// locked at "Start Messauftrag". The order builder works on this copy in its
// worker thread and never touches a widget.
struct OrderSnapshot
{
    enum class FrequencyPage {
        Channels,      // slwSeiteKanal: channels by name
        FrequencyList, // slwSeiteBestFreq: the frequency list
        Scan,          // slwSeiteScanFreq: a scan range
    };

    // slwDriveCombo: its text; the first character is the drive letter.
    QString driveText;

    // slwCListMP: item texts and check marks; slwGridMP: all rows of the
    // hidden point grid (row 0 the header, row k + 1 for item k, ten fields).
    QStringList pointItems;
    QVector<bool> pointChecked;
    QVector<QStringList> pointRows;
    // slwLMEdit0..slwLMEdit9: the point typed by hand (used when the list is empty).
    QStringList manualPoint;

    QString date;     // slwDatum
    QString unit;     // the selected entry of rgMasseinheit: "dbµV", "dbmV" or "dbµV/m"

    // slwName_KE (file name of the plan), slwGridKE (all rows, row 0 the
    // title row, 12 columns), slwCLkanalNamen (item i is plan row i + 1).
    QString planName;
    QVector<QStringList> planRows;
    QStringList channelItems;
    QVector<bool> channelChecked;

    FrequencyPage page = FrequencyPage::Channels;
    bool pictureOrCentre = false; // slwCBbildMitte
    bool sound1 = false;          // slwCBtontraeger
    bool sound2 = false;          // slwCBton2
    bool wholeChannels = false;   // slwCBgesKanal

    QStringList frequencyList;    // slwFreqList, MHz texts
    bool matchFrequencyList = true; // slwKanalAbgleich

    QString scanStart;            // slwScanStart, MHz text
    QString scanEnd;              // slwScanEnde
    QString scanRaster;           // slwScanRaster
    bool matchScan = true;        // slwKanalAbgleichScan

    int satScans = 0;             // slwSpin_SAT
    int cableScans = 0;           // slwSpin_BK
    int totalScans = 0;           // slwSpin_Alles
    bool matchExtraScans = true;  // slwAbgleichSonderScan
};
