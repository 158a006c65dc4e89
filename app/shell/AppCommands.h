#pragma once

#include <memory>

class CKVZSetApp;
class CSDIMVDocTemplate;

// The application's own commands (File New, Open and the recent files, the
// language commands, automatic language, Ondrix) on the last target of the
// command chain.
void InstallAppCommands(CKVZSetApp& app);

// KVZSet's document template while the program has one; null otherwise.
CSDIMVDocTemplate* KVZSetDocTemplate();
void SetKVZSetDocTemplate(CSDIMVDocTemplate* docTemplate);

// File New: while new documents are suppressed nothing happens; otherwise
// the template creates the document and opens its views; with /aevt or /awav
// the event or waveform view opens and downloads.
void NewKVZSetDocument(CKVZSetApp& app);

// KVZSet's document template with its nine view kinds, in the order of their
// commands 2830, 3134, 2835, 2833, 2854, 2834, 3132, 40018, 40001. A kind
// whose view is not built yet shows its title; CMvDocTemplate::SetViewClass
// puts the real view in.
std::unique_ptr<CSDIMVDocTemplate> CreateKVZSetDocTemplate(CKVZSetApp& app);
