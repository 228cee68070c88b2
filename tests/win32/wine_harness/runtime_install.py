"""The stand-in runtime put into the prefix the way the runtime's installer lays the real one out,
and registered the way it registers the real one: per machine in the 32-bit registry view, per
user in HKCU, one Edge Update key per channel whose value EBWebView names the versioned folder."""

import os
import shutil

# Edge Update's application ids of the channels, most stable first.
CHANNELS = {
    "stable": "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
    "beta": "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
}
# Per machine the key sits in the 32-bit registry view (WOW6432Node), per user in HKCU.
MACHINE_ROOT = r"HKLM\SOFTWARE\Microsoft\EdgeUpdate"
USER_ROOT = r"HKCU\Software\Microsoft\EdgeUpdate"
# Inside a versioned runtime folder, for an x64 process.
DLL_IN_FOLDER = ("EBWebView", "x64", "EmbeddedBrowserWebView.dll")
# Everything else the tests put on the C: drive (fixed-version runtimes, data folders).
SCRATCH = r"C:\corvane-tests"
PROFILE_NAME = "com.kestrelworks.corvane"


class RuntimeInstaller:
    def __init__(self, prefix, standin_dll, version):
        self.prefix = prefix
        self.standin_dll = standin_dll
        self.version = version

    # --- Where things go --------------------------------------------------------------------------
    def machine_folder(self, version=None):
        return ("C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\"
                + (version or self.version))

    def user_folder(self, version=None):
        return (f"{self.prefix.local_app_data}\\Microsoft\\EdgeWebView\\Application\\"
                + (version or self.version))

    def beta_folder(self):
        """Where a Beta channel browser keeps its runtime (the channel's own install)."""
        return rf"C:\Program Files (x86)\Microsoft\Edge Beta\Application\{self.version}"

    def fixed_folder(self):
        """An unpacked fixed-version runtime, as an application would ship one beside itself."""
        return rf"{SCRATCH}\Microsoft.WebView2.FixedVersionRuntime.{self.version}.x64"

    def dll_path(self, folder):
        return "\\".join((folder, *DLL_IN_FOLDER))

    def profile_folder(self):
        return rf"{self.prefix.local_app_data}\{PROFILE_NAME}"

    # --- Doing it -------------------------------------------------------------------------------
    def install_files(self, folder):
        """Copies the stand-in to where a runtime in `folder` keeps its DLL."""
        target = self.prefix.unix_path(self.dll_path(folder))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(self.standin_dll, target)

    @staticmethod
    def register(hive, folder, channel="stable"):
        """The cmd.exe line that registers `folder` as the channel's runtime in a hive."""
        root, view = (MACHINE_ROOT, " /reg:32") if hive == "machine" else (USER_ROOT, "")
        key = rf"{root}\ClientState\{CHANNELS[channel]}"
        return f'reg add "{key}" /v EBWebView /t REG_SZ /d "{folder}" /f{view}'

    def reset(self, registrations=()):
        """Takes every runtime, registration, profile and scratch folder of earlier cases away,
        then adds the registrations given (register()'s lines) in the same Wine start."""
        self.prefix.run_commands([f'-reg delete "{MACHINE_ROOT}" /f /reg:32',
                                  f'-reg delete "{USER_ROOT}" /f', *registrations])
        for folder in (r"C:\Program Files (x86)\Microsoft\EdgeWebView",
                       r"C:\Program Files (x86)\Microsoft\Edge Beta",
                       rf"{self.prefix.local_app_data}\Microsoft\EdgeWebView",
                       self.profile_folder(), SCRATCH):
            shutil.rmtree(self.prefix.unix_path(folder), ignore_errors=True)
        os.makedirs(self.prefix.unix_path(SCRATCH))
