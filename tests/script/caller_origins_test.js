// The shell's caller classification against Node's URL, which reads addresses by the same rules
// as the engines. A caller is local on Linux when URL puts its address on corvane://localhost, on
// Windows when on https://corvane.localhost. The shell must never call local an address that URL
// puts on another origin; and it calls local every address URL puts on its origin, except hosts
// written with characters beyond ASCII, which it does not map and refuses.
// Usage: node caller_origins_test.js <classify_callers>
"use strict";
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");

// What URL makes of the address: [on corvane://localhost, on https://corvane.localhost].
function urlSays(text) {
  let url;
  try {
    url = new URL(text);
  } catch {
    return [false, false];
  }
  const on = (protocol, hostname) =>
    url.protocol === protocol && url.hostname === hostname && url.port === "";
  // An https origin as URL serialises it; a blob: address has the origin of the address inside.
  return [on("corvane:", "localhost"), url.origin === "https://corvane.localhost"];
}

// Hosts this shell does not map: anything beyond ASCII, written or escaped.
const beyondAscii = (text) => /[^\x00-\x7f]|%[89a-f][0-9a-f]/i.test(text);

// Addresses that engines accept, or that read differently from one parser to the next.
const table = [
  "corvane://localhost", "corvane://localhost/", "corvane://localhost/index.html",
  "CORVANE://localhost/", "corvane://LOCALHOST/", "corvane://localhost:/", "corvane://localhost:80/",
  "corvane://user@localhost/", "corvane://local%68ost/", "corvane:localhost", "corvane:///x",
  "corvane://localhost/?q={x}|[1]#a#b", "corvane://localhost\\@evil/", "corvane://localhost/a b",
  "https://corvane.localhost", "https://corvane.localhost/", "HTTPS://CORVANE.LOCALHOST/",
  "https://corvane.localhost/app/?q=a|b", "https://corvane.localhost/app/#/x?y=[1]",
  "https://corvane.localhost/?q={x}", "https://corvane.localhost/#a#b",
  "https://corvane.localhost:443/", "https://corvane.localhost:0443/", "https://corvane.localhost:/",
  "https://corvane.localhost:8443/", "https://corvane.localhost:65536/", "https://corvane.localhost:4x/",
  "https://u:p@corvane.localhost/", "https://corvane.localhost@evil.example/",
  "https://corvane.localhost:@evil.example/", "https://a@b@corvane.localhost/", "https://@corvane.localhost/",
  "https://corvane.localhost\\@evil.example/", "https://evil.example\\@corvane.localhost/",
  "https:corvane.localhost", "https:/corvane.localhost", "https:\\\\corvane.localhost",
  "https:////corvane.localhost", "https:///", "https://", " https://corvane.localhost/ ",
  "\x01https://corvane.localhost/\x1f", "ht\ttps://corvane.local\nhost/", "https://corvane.local host/",
  "https://corvane%2elocalhost/", "https://%63orvane.localhost/", "https://corvane%2Flocalhost/",
  "https://corvane%00.localhost/", "https://corvane%zz.localhost/", "https://corvane.localhost%2F@evil/",
  "https://corvane.localhost./", "https://corvane..localhost/", "https://.corvane.localhost/",
  "https://corvane.localhost.evil.example/", "https://evil.corvane.localhost/",
  "https://xn--corvane-9za.localhost/", "https://corvané.localhost/", "https://ｃｏｒｖａｎｅ.localhost/",
  "https://corvane。localhost/", "https://corvane.localhost%E3%80%82/", "https://[::1]/",
  "https://127.0.0.1/", "https://0x7f.1/", "https://corvane.localhost:443:443/",
  "http://corvane.localhost/", "wss://corvane.localhost/", "file:///C:/corvane/index.html",
  "blob:https://corvane.localhost/0f3c", "blob:corvane://localhost/0f3c", "about:blank",
  "data:text/html,x", "javascript:alert(1)", "null", "", "ipc://localhost/",
];

// A seeded generator, so that a failure can be run again.
let seed = 20261215;
const random = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
};
const pick = (list) => list[random(list.length)];
const schemes = ["https", "HTTPS", "hTtPs", "http", "corvane", "CorVane", "wss", "ipc", "file", "blob:https"];
const separators = ["//", "//", "/", "", "\\\\", "/\\", "///", "\\/\\"];
const userinfo = ["", "", "", "u@", "u:p@", "@", "a@b@", "corvane.localhost@", "x%40y@", "u:@"];
const hosts = [
  "corvane.localhost", "corvane.localhost", "CORVANE.localhost", "corvane%2elocalhost", "localhost",
  "localhost", "LOCALHOST", "local%68ost", "corvane.localhost.", "ｃｏｒｖａｎｅ.localhost",
  "corvane。localhost", "[::1]", "127.0.0.1", "corvane.local\thost", "corvane.localhost%00",
  "evil.example", "", "corvane.localhost\\", "corvane|localhost",
];
const ports = ["", "", "", ":", ":443", ":0443", ":80", ":8443", ":65536", ":x", ":1:2"];
const tails = ["", "/", "/app/?q=a|b", "#a#b", "?q={x}", "\\@evil.example/", "@evil.example", "/#/x?y=[1]",
  " ", "%zz", "/a b", "?@evil.example"];
const noise = ["", "", "", " ", "\t", "\n", "\x01"];
const generated = [];
for (let i = 0; i < 20000; ++i) {
  let text = pick(noise) + pick(schemes) + ":" + pick(separators) + pick(userinfo) + pick(hosts) +
             pick(ports) + pick(tails) + pick(noise);
  // Now and then a tab or line break anywhere.
  if (random(4) === 0) {
    const at = random(text.length + 1);
    text = text.slice(0, at) + pick(["\t", "\n", "\r"]) + text.slice(at);
  }
  generated.push(text);
}

const addresses = [...table, ...generated];
const output = execFileSync(process.argv[2], {
  input: addresses.map((text) => JSON.stringify(text)).join("\n") + "\n",
  encoding: "utf8",
  maxBuffer: 64 << 20,
});
const shell = output.trim().split("\n").map((line) => JSON.parse(line));
assert.equal(shell.length, addresses.length);

const problems = [];
let localSeen = 0;
addresses.forEach((text, index) => {
  const url = urlSays(text);
  ["Linux", "Windows"].forEach((system, which) => {
    if (url[which]) ++localSeen;
    if (shell[index][which] && !url[which])
      problems.push(`local on ${system}, but URL puts it elsewhere: ${JSON.stringify(text)}`);
    if (url[which] && !shell[index][which] && !beyondAscii(text))
      problems.push(`refused on ${system}, but URL puts it on the origin: ${JSON.stringify(text)}`);
  });
});
assert.deepEqual(problems, []);
// The corpus reaches both outcomes often: a generator that only made strangers would prove little.
assert.ok(localSeen > 1000, `only ${localSeen} local addresses were tried`);
console.log(`${addresses.length} addresses: the shell and URL agree (${localSeen} local)`);
