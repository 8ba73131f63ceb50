// Generates the instrument's embedded top samples and logo.
//
//   make-top-bank <output-folder>
//
// Output is bit-identical on every run. Build without -ffast-math and with
// -ffp-contract=off: a fused multiply-add rounds once instead of twice, so a
// compiler allowed to fuse (e.g. with -march=native) would change the bits.
#include "TopBankWriter.h"

#include <exception>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make-top-bank <output-folder>\n";
        return 2;
    }
    try
    {
        topbank::writeTopBank (argv[1]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make-top-bank: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
