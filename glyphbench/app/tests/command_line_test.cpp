// The graphic creator and the font editor started as programs, as a user
// starts them from a terminal: a command line they cannot take ends them
// before they open a window or touch a folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace {

struct TRun {
    bool ended = false;
    int exitCode = -1;
    QString errors;
};

// The program started in `folder` with the arguments; one that has not
// ended after a minute is stopped and counts as not ended.
TRun RunProgram(const QString& program, const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForStarted(60000)) return run;
    run.ended = process.waitForFinished(60000);
    if (!run.ended) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

}  // namespace

// Each program with each form of a bad command line: an option it does
// not know, or a program folder with no name. The refused argument and the
// usage go to standard error, the exit code is 2, and the folder it was
// started in stays empty (no GRAPHICMAKER.INI there).
TEST(CommandLine, AnUnknownOptionOrAProgramFolderWithoutANameIsRefused) {
    const struct {
        const char* name;
        const char* path;
    } programs[] = {{"graphicmaker", GRAPHICMAKER_PROGRAM}, {"glyphbench", GLYPHBENCH_PROGRAM}};
    const struct {
        QStringList arguments;
        const char* refused;
    } forms[] = {
        {{"--programfolder", "x"}, "--programfolder"},
        {{"--program-folder"}, "--program-folder"},
        {{"--program-folder="}, "--program-folder="},
        {{"--program-folder", ""}, "--program-folder"},
        {{"--help2"}, "--help2"},
        {{"-x"}, "-x"},
        {{"--program-folder", "pf", "--verbose"}, "--verbose"},
        {{"FONT1.PTN", "--program-folder"}, "--program-folder"},
    };
    for (const auto& program : programs) {
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(program.name) + " " + form.arguments.join(' ').toStdString());
            QTemporaryDir folder;
            ASSERT_TRUE(folder.isValid());
            const TRun run = RunProgram(program.path, folder.path(), form.arguments);
            ASSERT_TRUE(run.ended) << "the program opened its window";
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.errors.contains(QString(form.refused))) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QString("Usage: ") + program.name)) << run.errors.toStdString();
            const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        }
    }
}
