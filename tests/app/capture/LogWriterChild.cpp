// Writes numbered records into the logs folder given until it is killed, in batches of 1 to 64
// records, and acknowledges each stored record with its number on a line of standard output.
#include "DailyLogWriter.h"
#include "PosixLogFileSystem.h"
#include "SystemClock.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LOGS-FOLDER RUN\n", argv[0]);
        return 64;
    }
    QCoreApplication application(argc, argv);
    const std::string run = argv[2];
    orv::capture::SystemClock clock;
    orv::capture::PosixLogFileSystem files;
    orv::capture::DailyLogWriter writer(argv[1], clock, files);
    QObject::connect(&writer, &orv::capture::DailyLogWriter::writingFailed, [](const QString& reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        std::_Exit(2);
    });
    unsigned long long number = 0;
    for (std::size_t batch = 0;; ++batch) {
        std::vector<orv::capture::ActivityRecord> records;
        std::string acks;
        for (std::size_t i = 0; i <= batch % 64; ++i, ++number) {
            const std::string text = std::to_string(number);
            records.push_back({"File", "Created", "/kill/run" + run + "/", "name\t" + text + "\\\xff.txt", ""});
            acks += text + "\n";
        }
        writer.write(std::move(records));
        if (::write(STDOUT_FILENO, acks.data(), acks.size()) != static_cast<ssize_t>(acks.size())) {
            std::perror("write");
            return 3;
        }
    }
}
