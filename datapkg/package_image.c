/*
 * The built-in common data package: the package file that the packager wrote
 * (VOK_PACKAGE_FILE), embedded as the data library's one exported symbol.
 */
__asm__(
    "  .section .rodata\n"
    "  .globl vokdt_48_qmx48_dat\n"
    "  .type vokdt_48_qmx48_dat, @object\n"
    "  .balign 16\n"
    "vokdt_48_qmx48_dat:\n"
    "  .incbin \"" VOK_PACKAGE_FILE "\"\n"
    "  .size vokdt_48_qmx48_dat, . - vokdt_48_qmx48_dat\n"
    "  .previous\n");
