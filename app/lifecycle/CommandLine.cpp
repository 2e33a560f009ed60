/*
 * Turns the program's arguments into either a run with its watched folders or text to print with
 * an exit code. Unknown options and stray arguments are refused first; then --help, then
 * --version, each ending the parse before any folder is looked at. Every --watch folder, or the
 * home folder when none is given, is checked in turn, and the first bad one ends the parse; the
 * good ones go on as clean absolute paths in the file system's byte encoding.
 */
#include "CommandLine.h"

#include "ProgramVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::lifecycle {

namespace {

// A refused command line: no run, exit code 2, the text on standard error with the program's
// prefix and a line end.
CommandLineOutcome mistake(const QString& text)
{
    return {std::nullopt, 2, QStringLiteral("orv: ") + text + QLatin1Char('\n'), true};
}

}  // namespace

CommandLineOutcome CommandLineOutcome::parse(const QStringList& arguments, const QString& homeFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keeps a journal of what happens to your files.\n`orv log --help` tells how to print it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Watch DIR and everything below it (repeatable; default: your home folder)."),
                                   QStringLiteral("DIR"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(watch);
    // Qt's parser fails here on an unknown option or on --watch given without a folder.
    if (!parser.parse(arguments)) return mistake(parser.errorText() + QStringLiteral(" (try --help)"));
    if (!parser.positionalArguments().isEmpty())
        return mistake(QStringLiteral("unexpected argument '%1' (try --help)").arg(parser.positionalArguments().first()));
    // Checked after the stray arguments, so `orv --help x` is still refused; when both are set,
    // help wins over version.
    if (parser.isSet(help)) return {std::nullopt, 0, parser.helpText(), false};
    if (parser.isSet(version))
        return {std::nullopt, 0, QStringLiteral("orv %1 (build %2)\n").arg(kProgramVersion, kProgramBuild), false};

    CommandLine options;
    QStringList folders = parser.values(watch);
    if (folders.isEmpty()) folders << homeFolder;
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        if (!info.exists()) return mistake(QStringLiteral("cannot watch '%1': no such folder").arg(folder));
        if (!info.isDir()) return mistake(QStringLiteral("cannot watch '%1': not a folder").arg(folder));
        // A folder must be searchable as well as readable before anything below it can be listed.
        if (!info.isReadable() || !info.isExecutable())
            return mistake(QStringLiteral("cannot watch '%1': permission denied").arg(folder));
        // cleanPath turns "/home/a/../b/" into "/home/b"; a relative DIR is first made absolute
        // against the current folder.
        options.watchedRoots.emplace_back(QFile::encodeName(QDir::cleanPath(info.absoluteFilePath())).toStdString());
    }
    return {options, 0, {}, false};
}

}  // namespace orv::lifecycle
