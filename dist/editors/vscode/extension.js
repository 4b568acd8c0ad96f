// Starts `korv language-server` for the adventure sources (.kvs) and
// connects the editor to it on the server's standard input and output.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  // The program is started directly with its arguments, never through a
  // shell, so that the setting names a program and nothing more.
  const command = vscode.workspace.getConfiguration('korv').get('path') || 'korv';
  const server = { command, args: ['language-server'] };
  client = new LanguageClient(
    'korv',
    'korv language server',
    { run: server, debug: server },
    { documentSelector: [{ scheme: 'file', language: 'korv' }] }
  );
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
