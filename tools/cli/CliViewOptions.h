#pragma once

#include <string>

#include "engine/view/KsDocView.h"
#include "tools/cli/Cli.h"

// The view options the page commands share: "--size WxH" (the view's size as Resize takes it),
// "--mode pages|scroll" (pages by default), "--font-size N" (the nearest allowed size) and
// "--set KEY=VALUE" (a reader setting, as the reader window applies its profile; repeatable).
struct CliViewOptions {
    int width = 600;
    int height = 800;
    KsViewMode mode = KsViewMode::Pages;
    int fontSize = 0;  // 0: the view's default
    KsRef<TnPropContainer> settings = CreatePropContainer();
};

// False with `error` set when an option is malformed.
bool CliParseViewOptions(const CliArgs& args, CliViewOptions& options, std::string& error);

// Sizes the view and sets its mode, font size and reader settings, before its first layout.
void CliApplyViewOptions(KsDocView& view, const CliViewOptions& options);

// "page=INDEX y=Y pages=COUNT pos=\"TEXT\"": where the view is.
std::string CliViewPlace(KsDocView& view);
