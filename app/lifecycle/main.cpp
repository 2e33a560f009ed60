// orv: Orvane's program.
#include "CommandLine.h"
#include "LogCommand.h"
#include "LogPaths.h"
#include "MessageBoxes.h"
#include "Orvane.h"
#include "ProgramVersion.h"
#include "SingleInstanceLock.h"
#include "SystemClock.h"
#include "SystemTrayIcon.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // `orv log` reads the journal for a terminal or a script: no application object, so no display.
    if (argc > 1 && std::string(argv[1]) == "log") {
        try {
            const orv::capture::SystemClock clock;
            // The words after "log" go to the command; it prints to standard output and error
            // itself and returns its own exit code.
            return orv::journal::LogCommand::run(std::vector<std::string>(argv + 2, argv + argc), clock,
                                                 orv::capture::LogPaths::defaultLogsFolder(), stdout, stderr);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orv log: %s\n", error.what());
            return orv::journal::LogCommand::Failed;
        }
    }

    // Only the window path reaches here, so only it needs a display.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orv"));
    QApplication::setApplicationDisplayName(orv::lifecycle::kProgramName);
    QApplication::setApplicationVersion(orv::lifecycle::kProgramVersion);
    QApplication::setDesktopFileName(QStringLiteral("orvane"));
    // Closing the window to the tray must not end the run; only a confirmed close does.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto outcome = orv::lifecycle::CommandLineOutcome::parse(QApplication::arguments(), QDir::homePath());
    // Help, version and refused command lines print and end here, before the lock, so they work
    // while another Orvane runs.
    if (!outcome.run) {
        std::fputs(outcome.output.toLocal8Bit().constData(), outcome.toStandardError ? stderr : stdout);
        return outcome.exitCode;
    }

    orv::lifecycle::SingleInstanceLock lock;
    if (!lock.acquire()) return 0;  // another Orvane is recording; it is not touched

    try {
        // Declared first, so its handlers outlast the Orvane object and a signal during teardown
        // is still caught.
        orv::lifecycle::TerminationSignals termination;
        orv::capture::SystemClock clock;
        orv::lifecycle::WidgetMessageBoxes messageBoxes;
        orv::lifecycle::SystemTrayIcon tray;
        // No sources and no opener: the live capture and the library's page opener are used.
        orv::lifecycle::Orvane orvane(*outcome.run, {clock, messageBoxes, tray, {}});
        QObject::connect(&orvane, &orv::lifecycle::Orvane::finished, &application, &QApplication::quit);
        // A signal leads to shutDown, whose finished signal quits the event loop.
        QObject::connect(&termination, &orv::lifecycle::TerminationSignals::terminationRequested, &orvane,
                         &orv::lifecycle::Orvane::shutDown);
        orvane.show();
        // After exec returns, the destructor's own shutDown call does nothing, since the run has
        // already ended.
        return QApplication::exec();
    } catch (const std::exception& error) {
        // Setup failures, such as a signal pipe that cannot be made, end the program with code 1.
        std::fprintf(stderr, "orv: %s\n", error.what());
        return 1;
    }
}
