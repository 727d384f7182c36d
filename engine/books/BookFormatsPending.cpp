/*
 * Each entry point gives the empty answer for any stream: no archive, not EPUB, and a failed load.
 */
#include "engine/books/BookFormatsPending.h"

KsRef<KsContainer> OpenArchive(KsRef<KsStream> /*stream*/) {
    return nullptr;
}
bool IsEpubBook(KsRef<KsStream> /*stream*/) {
    return false;
}
bool LoadEpubBook(KsRef<KsStream> /*stream*/, ldomDocument* /*document*/,
                  KsLoadingCallback* /*progress*/, CacheLoadingCallback* /*formatCallback*/) {
    return false;
}
