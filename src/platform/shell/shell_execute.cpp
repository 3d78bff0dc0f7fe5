// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/shell_execute.h"
#include "platform/file_names.h"

#include <QDir>
#include <QGuiApplication>
#include <QWidget>

#ifdef Q_OS_WIN
// windows.h first: shellapi.h needs its types.
#include <windows.h>
// clang-format off
#include <shellapi.h>
#include <objbase.h>
// clang-format on
#endif

namespace tarven::shell {

#ifdef Q_OS_WIN

ShellCall shellCallFor(QWidget* owner, const QString& file, ShowMode showMode) {
    ShellCall call;
    // Only Qt's windows platform has native windows: another platform's ids (offscreen's,
    // in tests) are no window handles, and the shell would use them as one.
    if (owner && QGuiApplication::platformName() == QLatin1String("windows"))
        call.window = reinterpret_cast<void*>(owner->winId());
    call.file = file.toLocal8Bit();
    call.showMode = static_cast<int>(showMode);
    return call;
}

bool shellExecute(QWidget* owner, const QString& file, ShowMode showMode) {
    const ShellCall call = shellCallFor(owner, file, showMode);
    // The shell may hand the file to an extension, which needs COM on this thread; a thread
    // that had none (Qt's offscreen platform sets none up) gets it for the call only.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const HINSTANCE result =
        ShellExecuteA(static_cast<HWND>(call.window), call.operation, call.file.constData(),
                      call.parameters, call.directory, call.showMode);
    if (SUCCEEDED(com))
        CoUninitialize();
    // Above 32 is success; the launchers do not look at it.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

#else

bool shellExecute(QWidget* owner, const QString& file, ShowMode showMode) {
    Q_UNUSED(owner);
    if (file.endsWith(QStringLiteral(".bat"), Qt::CaseInsensitive))
        return runBatchFile(file, showMode);
    const std::optional<ProcessCall> call = planOpen(file, names::currentPath(), desktopPrograms());
    return call && startDetached(*call);
}

#endif

} // namespace tarven::shell
