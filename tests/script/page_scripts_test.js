// The shell's page scripts where the engine that carries them is not here: the page side of the
// bridge over web messages against a stand-in for the engine's window.chrome.webview, and the
// guard of top-level-only scripts. Usage: node page_scripts_test.js <print_bridge_script>
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const vm = require("node:vm");

const KEY = "00112233445566778899aabbccddeeff";
const script = execFileSync(process.argv[2], { encoding: "utf8" });

// A document with the engine's messaging object; `posted` holds what the page sent natively.
function documentWithWebview() {
  const posted = [];
  const listeners = [];
  const webview = {
    postMessage(text) { posted.push(text); },
    addEventListener(type, listener) { if (type === "message") listeners.push(listener); },
  };
  // The context brings its own built-ins; the engine's fetch, Response and crypto come from Node.
  const window = { chrome: { webview }, fetch, Response, console, crypto };
  window.window = window;
  vm.createContext(window);
  vm.runInContext(script, window);
  const answer = (text) => listeners.forEach((listener) => listener({ data: text }));
  return { window, webview, posted, answer };
}

// The token of a document's introduction, "<key> document <token>".
function tokenOf(introduction) {
  const found = new RegExp(`^${KEY} document ([0-9a-f]{32})$`).exec(introduction);
  assert.ok(found, `not an introduction: ${introduction}`);
  return found[1];
}

const settled = (promise) =>
  promise.then((value) => ({ value }), (error) => ({ error }));

async function main() {
  {
    const page = documentWithWebview();
    const invoke = page.window.__CORVANE_INTERNALS__.invoke;
    const first = settled(invoke("plugin:app|version"));
    const second = settled(invoke("plugin:app|name", { a: "x y" }));
    // The document introduces itself first, with a token of its own that every id carries.
    const token = tokenOf(page.posted[0]);
    assert.deepEqual(page.posted.slice(1), [
      `${KEY} ${token}.1 {"cmd":"plugin:app|version","args":{}}`,
      `${KEY} ${token}.2 {"cmd":"plugin:app|name","args":{"a":"x y"}}`,
    ]);
    assert.notEqual(tokenOf(documentWithWebview().posted[0]), token);
    // Answers are matched by id, in whatever order they come; strangers' ids are ignored, and
    // so is another document's answer with the same number.
    page.answer(`${token}.9 {"ok":true,"value":"nobody's"}`);
    page.answer({ not: "a string" });
    page.answer(`${"0".repeat(32)}.1 {"ok":true,"value":"another document's"}`);
    page.answer("1 {\"ok\":true,\"value\":\"no document's\"}");
    page.answer(`${token}.2 {"ok":false,"error":"Command plugin:app|name not allowed by ACL"}`);
    page.answer(`${token}.1 {"ok":true,"value":"0.1.1"}`);
    assert.deepEqual(await first, { value: "0.1.1" });
    assert.deepEqual(await second, { error: "Command plugin:app|name not allowed by ACL" });
  }
  {
    // A page that replaces the messaging functions after the shell's script never sees the key.
    const page = documentWithWebview();
    const seen = [];
    page.webview.postMessage = (text) => seen.push(text);
    vm.runInContext('String.prototype.indexOf = () => { throw new Error("replaced"); };',
      page.window);
    const call = settled(page.window.__CORVANE_INTERNALS__.invoke("plugin:app|version"));
    assert.deepEqual(seen, []);
    assert.equal(page.posted.length, 2);
    page.answer(`${tokenOf(page.posted[0])}.1 {"ok":true,"value":"0.1.1"}`);
    assert.deepEqual(await call, { value: "0.1.1" });
  }
  {
    // Without the engine's messaging object the call fails at once rather than hanging.
    const window = { fetch, Response, console };
    window.window = window;
    vm.createContext(window);
    vm.runInContext(script, window);
    const call = await settled(window.__CORVANE_INTERNALS__.invoke("plugin:app|version"));
    assert.deepEqual(call, { error: "the shell did not answer plugin:app|version" });
  }
  {
    // A top-level-only script, as an engine that injects into every frame runs it: it acts in a
    // top-level document and does nothing in a frame.
    const guarded = execFileSync(process.argv[2], ["top-level-only"], { encoding: "utf8" });
    const top = {};
    top.window = top;
    top.self = top;
    top.top = top;
    vm.createContext(top);
    vm.runInContext(guarded, top);
    assert.equal(top.ran, true);
    const frame = { top };
    frame.window = frame;
    frame.self = frame;
    vm.createContext(frame);
    vm.runInContext(guarded, frame);
    assert.equal(frame.ran, undefined);
  }
  console.log("page scripts: all cases passed");
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
