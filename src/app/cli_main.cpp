#include <QCoreApplication>

#include <iostream>

#include "app/cli_dispatch.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return tidora::app::runCommandLine(QCoreApplication::arguments().mid(1),
                                       {std::cout, std::cerr, argv[0]});
}
