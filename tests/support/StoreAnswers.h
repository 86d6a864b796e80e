#pragma once

#include "download/core/CardDownload.h"
#include "download/core/StoreFileName.h"

#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>

// The answers of a store run and what it said, for tests that call the
// store directly: the overwrite questions are answered in turn ("Ja" true,
// "Nein" false; a question nobody expected fails the test and keeps the
// file), `hook` runs while a question is open (a card pulled meanwhile).
// `said` holds, in order, each question (as its text) and the message of
// each file not stored, as the page would show them.
class StoreAnswers : public CardDownload::StoreDecisions
{
public:
    QVector<bool> replace;
    std::function<void()> hook;
    QStringList said;
    QVector<int> progressDone;
    int progressTotal = -1;

    bool replaceExisting(const QString &target) override
    {
        said << StoreFileName::OverwriteQuestion(target);
        if (hook) {
            hook();
        }
        if (replace.isEmpty()) {
            ADD_FAILURE() << "an overwrite question nobody expected: " << target.toStdString();
            return false;
        }
        return replace.takeFirst();
    }
    void progress(int done, int total) override
    {
        progressDone << done;
        progressTotal = total;
    }
    void notStored(const Failure &why) override { said << why.text; }

    // A store run with these answers; `said` gets what it said, then its end
    // message (or the reason it stopped).
    CardDownload::StoreResult store(const CardListing &listing, const CardDownload::StoreRequest &request)
    {
        const Outcome<CardDownload::StoreResult> result = CardDownload::storeFiles(listing, request, *this);
        EXPECT_TRUE(result);
        if (!result) {
            return {};
        }
        said << (result->stop ? result->stop->text : CardDownload::StoreEndMessage(*result));
        return *result;
    }
};
