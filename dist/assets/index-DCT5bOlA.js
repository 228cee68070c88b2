// Without native modulepreload the engine would only hit the network at import
// time; fetching the targets early warms the cache instead.
(function () {
  const relList = document.createElement("link").relList;
  if (relList && relList.supports && relList.supports("modulepreload")) return;
  const fetched = new Set();
  function preload(link) {
    if (!link.href || fetched.has(link.href)) return;
    fetched.add(link.href);
    const init = {};
    if (link.integrity) init.integrity = link.integrity;
    if (link.referrerPolicy) init.referrerPolicy = link.referrerPolicy;
    if (link.crossOrigin === "use-credentials") init.credentials = "include";
    else if (link.crossOrigin === null) init.credentials = "same-origin";
    else init.credentials = "omit";
    // A failed warm-up is harmless: the import reports its own error.
    fetch(link.href, init).catch(() => {});
  }
  for (const link of document.querySelectorAll('link[rel="modulepreload"]')) preload(link);
  new MutationObserver((mutations) => {
    for (const mutation of mutations) {
      for (const node of mutation.addedNodes) {
        if (node.tagName === "LINK" && node.rel === "modulepreload") preload(node);
      }
    }
  }).observe(document, { childList: true, subtree: true });
})();

// Filled in at build time, so each shell build targets one deployment.
const HOSTED_APP_HOST = "@CORVANE_HOSTED_APP_HOST@";

const LOCALE_OPTIONS = [
  { code: "en", label: "English" },
  { code: "ar", label: "Arabic" },
  { code: "zh-CN", label: "Chinese (Simplified)" },
  { code: "nl", label: "Dutch" },
  { code: "fr", label: "French" },
  { code: "de", label: "German" },
  { code: "it", label: "Italian" },
  { code: "pt", label: "Portuguese" },
  { code: "ru", label: "Russian" },
  { code: "es", label: "Spanish" },
];
const PREFERRED_LOCALE_KEY = "cvnPreferredLocale";
const DEFAULT_LOCALE = "en";

// Storage may be disabled or throw on access; the default language does then.
function readPreferredLocale() {
  try {
    const stored = localStorage.getItem(PREFERRED_LOCALE_KEY);
    if (stored && LOCALE_OPTIONS.some((o) => o.code === stored)) return stored;
  } catch {}
  return null;
}

// The handoff address carries the language anyway, so losing this is harmless.
function writePreferredLocale(code) {
  try {
    localStorage.setItem(PREFERRED_LOCALE_KEY, code);
  } catch {}
}

function hostedAppBaseUrl() {
  return "https://" + HOSTED_APP_HOST + "/app";
}

function buildHandoffUrl(code) {
  const url = new URL(hostedAppBaseUrl() + "/");
  url.searchParams.set("cvn_lang", code);
  return url.toString();
}

function initLauncher() {
  const select = document.getElementById("cvn-locale");
  const button = document.getElementById("cvn-continue");
  if (!select || !button) return;
  select.replaceChildren(...LOCALE_OPTIONS.map(({ code, label }) => {
    const option = document.createElement("option");
    option.value = code;
    option.textContent = label;
    return option;
  }));
  select.value = readPreferredLocale() || DEFAULT_LOCALE;
  button.addEventListener("click", () => {
    const code = select.value || DEFAULT_LOCALE;
    writePreferredLocale(code);
    const address = buildHandoffUrl(code);
    // replace() keeps the launcher out of history, so Back cannot land here.
    window.location.replace(address);
  });
}

window.addEventListener("DOMContentLoaded", initLauncher);
