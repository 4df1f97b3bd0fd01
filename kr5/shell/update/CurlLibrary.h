#pragma once

#include <curl/curl.h>

// libcurl, loaded the first time a transfer needs it. Linked at the start,
// it and the libraries it draws in (TLS, Kerberos, LDAP) took about 5 MB of
// every run's memory, for the update transfers most runs never make.
struct CurlLibrary {
  // The library, loaded and set up once; null when it cannot be loaded or
  // set up, or lacks an entry.
  static const CurlLibrary* Get();

  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  void (*easyCleanup)(CURL*);
  const char* (*easyStrerror)(CURLcode);
};
