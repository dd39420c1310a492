/*
 * Entry point that hands the command line to Declaration::Main and returns its exit code.
 */
#include "frame/Declaration.h"

int main(int argc, char* argv[])
{
    return Declaration::Main(argc, argv);
}
