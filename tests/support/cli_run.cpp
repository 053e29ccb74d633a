/*
 * Starts the command from the FOLIVEX_BIN_DIR directory, sends the whole input, closes the channel
 * so the child sees end of input, then collects its exit code and output.
 */
#include "support/cli_run.h"

#include <QDir>
#include <QProcess>

CliRun folivex(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.start(QDir(qEnvironmentVariable("FOLIVEX_BIN_DIR")).filePath("folivex"), args);
    CliRun r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
