#pragma once
// Which sanitizer the test program is built with, for g++ and clang alike: g++ defines
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers only __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NV_TEST_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define NV_TEST_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#ifndef NV_TEST_ADDRESS_SANITIZER
#define NV_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if __has_feature(thread_sanitizer)
#ifndef NV_TEST_THREAD_SANITIZER
#define NV_TEST_THREAD_SANITIZER 1
#endif
#endif
#endif
