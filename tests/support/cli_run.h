// Running the built folivex command from tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CliRun {
    int code = -1; // -1 when it could not start or did not end normally
    QString out, err;
};

// Runs build/bin/folivex with args, input on its standard input, and waits for it.
CliRun folivex(const QStringList& args, const QByteArray& input = {});
