// Answers the comparison test's requests with the reference module, one JSON line a request, so one
// process serves the whole test.
//   node peer.js <module folder> <compatibility addon>
// Requests: {"op":"series","id":k,"open":[...],...} keeps a price series; {"op":"long","id":k,"n":n}
// keeps the generated series the look-back probes use; {"op":"explain","name":...} answers the module's
// description, {"op":"describe","name":...} the native library's records (flags, ranges, lists) and
// {"op":"lookback","name":...,"opt":[values by index]} its look-back (null when it refuses the inputs);
// {"op":"unstable","id":k,"period":p}; {"op":"compatibility","mode":m}; {"op":"run","name":...,"series":k,"startIdx":...,"endIdx":...,
// "inputs":{param: component},"opt":{name: value}}. NaN and infinities come back as null.
'use strict';
const readline = require('readline');
let talib;
try {
    talib = require(process.argv[2]);
} catch (e) {
    process.stdout.write(JSON.stringify({error: 'cannot load the module: ' + e.message}) + '\n');
    process.exit(1);
}
const series = new Map();
// The native library the module loaded, through the addon: the setter of the compatibility mode and the
// records the module does not describe.
let native = null, nativeFailure = '';
try {
    const addon = require(process.argv[3]);
    const library = Object.keys(require.cache).find(path => path.endsWith('.node') && path !== process.argv[3]);
    native = {
        setCompatibility: mode => addon.setCompatibility(library, mode),
        describe: name => addon.describe(library, name),
        lookback: (name, opt) => addon.lookback(library, name, opt),
    };
} catch (e) {
    nativeFailure = 'cannot load the addon: ' + e.message;
}

// The same integer arithmetic as the test's, so both sides hold equal doubles.
function generated(n) {
    const s = {open: [], high: [], low: [], close: [], volume: [], periods: []};
    for (let i = 0; i < n; ++i) {
        const c = 100 + ((i * 7919) % 1000) / 100;
        const o = 100 + ((i * 104729) % 1000) / 100;
        s.close.push(c);
        s.open.push(o);
        s.high.push(Math.max(c, o) + ((i * 31) % 7) / 10);
        s.low.push(Math.min(c, o) - ((i * 17) % 5) / 10);
        s.volume.push(1000 + ((i * 13) % 101));
        s.periods.push(2 + (i % 29));
    }
    return s;
}

function answer(r) {
    switch (r.op) {
    case 'series':
        series.set(r.id, r);
        return {ok: true};
    case 'long':
        series.set(r.id, generated(r.n));
        return {ok: true};
    case 'explain':
        return {ok: true, explain: talib.explain(r.name)};
    case 'functions':
        return {ok: true, names: talib.functions.map(f => f.name)};
    case 'compatibility': {
        if (!native) return {ok: false, error: nativeFailure};
        const rc = native.setCompatibility(r.mode);
        return rc === 0 ? {ok: true} : {ok: false, error: String(rc)};
    }
    case 'describe': {
        if (!native) return {ok: false, error: nativeFailure};
        const text = native.describe(r.name);
        return text ? {ok: true, describe: JSON.parse(text)} : {ok: false, error: 'unknown to the library'};
    }
    case 'lookback':
        if (!native) return {ok: false, error: nativeFailure};
        return {ok: true, lookback: native.lookback(r.name, r.opt)};
    case 'unstable':
        talib.setUnstablePeriod(r.id, r.period);
        return {ok: true};
    case 'run': {
        const s = series.get(r.series);
        const call = {name: r.name, startIdx: r.startIdx, endIdx: r.endIdx};
        // The module copies every array given whole: no more than the call reads.
        const part = c => s[c].slice(0, Math.max(0, r.endIdx + 1));
        for (const [param, component] of Object.entries(r.inputs)) {
            if (param.startsWith('inPrice')) {
                for (const c of component) call[c] = part(c);
            } else {
                call[param] = part(component);
            }
        }
        Object.assign(call, r.opt);
        try {
            const out = talib.execute(call);
            return {ok: true, begIndex: out.begIndex, nbElement: out.nbElement, result: out.result};
        } catch (e) {
            return {ok: false, error: String(e)};
        }
    }
    }
    return {ok: false, error: 'unknown request'};
}

const lines = readline.createInterface({input: process.stdin, terminal: false});
lines.on('line', line => {
    let reply;
    try {
        reply = answer(JSON.parse(line));
    } catch (e) {
        reply = {ok: false, error: 'bad request: ' + e.message};
    }
    process.stdout.write(JSON.stringify(reply) + '\n');
});
