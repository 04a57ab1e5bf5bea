// Test support of the cloud client: a process set up like the desktop program but with its
// settings store and data folders in a temporary folder, scripted answers for the interface,
// and a fixture that starts each test from empty settings and an empty data folder.
#pragma once

#include "cloud/interaction.h"
#include "cloud/onedrive.h"
#include "cloud/testing/stand_in.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace cloud::testing {

// Once per process: a core application with the program's names, XDG_CONFIG_HOME and
// XDG_DATA_HOME in a temporary folder (both only when no application exists yet: a widget test
// makes its own first, with its own temporary folders), no network proxy, ZQ_TEST_ONEDRIVE on an
// unused loopback port (so nothing reaches outside even if a test forgets its stand-in), and a log
// catcher.
void prepareEnvironment();
// Removes every setting and the whole application data folder.
void resetEnvironment();
QString settingsFile();
// Every line logged through Qt's message handler since the process started.
QStringList loggedLines();

// What a progress display was told; it outlives the display.
struct ProgressLog
{
    QList<int> values;
    bool busy = false;
};

class ScriptedProgress : public Progress
{
    Q_OBJECT

  public:
    ScriptedProgress(ProgressLook look, std::shared_ptr<ProgressLog> log)
        : look(std::move(look)), log(std::move(log))
    {
    }
    void setValue(int percent) override
    {
        log->values.append(percent);
        if (cancelAt >= 0 && percent >= cancelAt)
            cancel();
    }
    void setBusy() override { log->busy = true; }
    void press() { cancel(); }

    ProgressLook look;
    std::shared_ptr<ProgressLog> log;
    int cancelAt = -1; // presses cancel once a value of at least this arrives
};

// Answers questions as scripted and notes everything it was asked to show.
class ScriptedInteraction : public Interaction
{
  public:
    std::unique_ptr<Progress> progress(const ProgressLook& look) override;
    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    bool choose(const Choice& choice) override;

    bool yes = false;    // answer of askYesNo
    bool accept = false; // answer of choose
    QStringList shown;   // "kind: title: text" of every note, warning and question
    QList<ProgressLook> progressLooks;
    QList<std::shared_ptr<ProgressLog>> progressLogs; // one per display, in order
    // Called with every new progress display, to script cancels.
    std::function<void(ScriptedProgress&)> onProgress;
};

// Base of the cloud tests: fresh settings and data, a stand-in, a client attached to it.
// SetUp may be called again inside a test to start a table row afresh.
class CloudTest : public ::testing::Test
{
  public:
    static void SetUpTestSuite() { prepareEnvironment(); }
    void SetUp() override;

    // Signs in without the browser dance: the stand-in issues tokens and the account is set.
    void connectDirectly();
    // Writes a file into the signed-in account's mirror and returns its path.
    QString mirrorFile(const QString& folder, const QString& name, const QByteArray& content);

    StandIn standIn;
    OneDrive client;
    QStringList messages; // texts of client.message
    int changes = 0;      // emissions of client.changed
};

} // namespace cloud::testing
