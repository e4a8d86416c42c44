#pragma once

// Checks every simulated engine operation makes first, in this order: a result
// forced by the world or a test, then whether the engine is initialised.

#define KX_CHECK_FORCED(op)            \
    do {                               \
        if (int forced_ = forced(op))  \
            return forced_;            \
    } while (0)

#define KX_CHECK_INIT()                              \
    do {                                             \
        if (!m_initialized || m_released)            \
            return KX_ERR_NOT_INITIALIZED;           \
    } while (0)
