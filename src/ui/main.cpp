#include "ui/tidora_program.h"

int main(int argc, char** argv) {
    return tidora::ui::RunTidora(argc, argv);
}
