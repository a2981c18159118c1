// Internal side of the tracing hooks.
#ifndef VOK_FOUNDATION_UTRACIMP_H
#define VOK_FOUNDATION_UTRACIMP_H

#include "vok/utrace.h"

/* Removes the callbacks and turns tracing off; run last by u_cleanup. */
U_CAPI UBool U_EXPORT2 utrace_cleanup(void);

#endif
