// The built-in common data package exported by libvokdata48_qmx.so.
#ifndef VOK_DATA_BUILTIN_DATA_H
#define VOK_DATA_BUILTIN_DATA_H

/* The image behind the data library's one exported symbol. */
const void *udata_builtinPackage();

#endif
